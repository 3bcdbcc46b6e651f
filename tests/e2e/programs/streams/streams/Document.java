package streams;

import java.io.Serializable;
import java.util.ArrayList;
import java.util.List;

// A loaded interface that makes its implementations serializable.
interface Persistent extends Serializable {
    String key();
}

class Document implements Persistent {
    private static final long serialVersionUID = 5L;

    private String title;
    private final List<String> lines = new ArrayList<>();
    private int revision;

    Document(String title) {
        this.title = title;
    }

    void add(String line) {
        lines.add(line);
        revision++;
    }

    @Override
    public String key() {
        return "doc:" + title;
    }

    @Override
    public String toString() {
        return "Document(" + title + ", " + lines + ", r" + revision + ")";
    }
}
