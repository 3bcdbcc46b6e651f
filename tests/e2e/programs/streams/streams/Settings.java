package streams;

import java.io.Serializable;

// No serialVersionUID: the runtime computes it from the class name, its
// modifiers and interfaces, its fields (but private static and private
// transient ones), whether it has a static initializer, and its non-private
// constructors and methods.
class Settings implements Serializable {
    static int instances;
    private static String note = "settings";

    private int level;
    String name;
    protected boolean verbose;
    private transient String cache;

    Settings(String name, int level) {
        this.name = name;
        this.level = level;
        instances++;
    }

    String summary() {
        return name + ":" + level + (verbose ? " verbose" : "") + " " + note.length();
    }

    // Unused, package-private: part of the computed UID.
    int unusedButCounted() {
        return level * 2;
    }

    private void touch() {
        cache = "touched";
    }

    void enableVerbose() {
        touch();
        verbose = cache != null;
    }
}
