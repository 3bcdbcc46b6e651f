package demo.impl;

// Public, but its package is not exported.
public class Helpers {
    private final Tally tally;

    public Helpers(int factor) {
        tally = new Tally(factor);
    }

    public String step(int value) {
        return "step " + value + " -> " + tally.record(value);
    }

    public int total() {
        return tally.sum;
    }
}

// Package-private helper class.
class Tally {
    private final int factor;
    int sum;

    Tally(int factor) {
        this.factor = factor;
    }

    int record(int value) {
        int scaled = scale(value);
        sum += scaled;
        return scaled;
    }

    private int scale(int value) {
        return value * factor + 1;
    }
}
