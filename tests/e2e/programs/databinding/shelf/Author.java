package shelf;

// Reached only as the type of a field of Book, and as a map's values.
class Author {
    private String fullName;
    private int born;
    // Not written: transient fields are skipped by the library.
    private transient int lookups;

    Author() {
    }

    Author(String fullName, int born) {
        this.fullName = fullName;
        this.born = born;
    }

    String summary() {
        lookups++;
        return fullName + " (" + born + ")";
    }
}
