package serial;

// Serializable only through its superclass.
public class Savings extends Account {
    private static final long serialVersionUID = 7L;

    private final int ratePercent;
    private int[] history = new int[0];
    private transient int views;
    static int replacements;

    public Savings(String owner, long cents, int ratePercent) {
        super(owner, cents);
        this.ratePercent = ratePercent;
    }

    public void addInterest() {
        long interest = cents() * ratePercent / 100;
        deposit(interest);
        int[] longer = java.util.Arrays.copyOf(history, history.length + 1);
        longer[history.length] = (int) interest;
        history = longer;
    }

    public String summary() {
        views++;
        return owner() + " " + cents() + " @" + ratePercent + "% " + java.util.Arrays.toString(history)
                + " views=" + views;
    }

    // A hook of a class that is serializable only through its superclass.
    private Object writeReplace() {
        replacements++;
        return this;
    }
}
