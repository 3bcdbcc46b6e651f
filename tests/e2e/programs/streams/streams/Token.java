package streams;

import java.io.Serializable;
import java.util.ArrayList;

// Not serializable itself, but its subclass is: the hook it declares is
// inherited and found by name.
class Replaceable {
    private final String key;

    Replaceable(String key) {
        this.key = key;
    }

    String key() {
        return key;
    }

    Object writeReplace() {
        return new Handle(key);
    }
}

class Token extends Replaceable implements Serializable {
    private static final long serialVersionUID = 9L;

    Token(String key) {
        super(key);
    }

    @Override
    public String toString() {
        return "Token(" + key() + ")";
    }
}

class Handle implements Serializable {
    private static final long serialVersionUID = 10L;

    private final String key;

    Handle(String key) {
        this.key = key;
    }

    private Object readResolve() {
        return new Token(key + " (resolved)");
    }
}

// Serializable through a collection class.
class Bag extends ArrayList<String> {
    private static final long serialVersionUID = 11L;

    private String label;

    Bag(String label) {
        this.label = label;
    }

    @Override
    public String toString() {
        return label + super.toString();
    }
}
