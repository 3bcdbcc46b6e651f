package renaming;

// Members whose names stay.
class Tag {
    int id;
    // Also the name of a public method of Meter.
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
