package renaming;

// Members whose names stay.
class Tag {
    int id;
    // Also the name of a public method of Meter: a field is renamed all the
    // same, since fields do not override.
    private int total;

    Tag(int id) {
        this.id = id;
    }

    int x() {
        return id * 2;
    }

    public String label() {
        return "tag" + id;
    }

    void add(int amount) {
        total += amount;
    }

    int sum() {
        return total;
    }
}

class Meter {
    public int total() {
        return 42;
    }
}

// A private method named like a public method of another class keeps its
// name: a method of that name is kept in every class.
class Dial {
    private int total() {
        return 7;
    }

    int read() {
        return total() * 2;
    }
}
