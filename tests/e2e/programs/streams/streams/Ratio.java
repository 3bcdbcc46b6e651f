package streams;

// Serializable through Number, which is not loaded; no serialVersionUID of
// its own, so the runtime computes one from the class's members.
final class Ratio extends Number implements Comparable<Ratio> {
    private final long num;
    private final long den;
    static int made;

    Ratio(long num, long den) {
        long g = gcd(Math.abs(num), Math.abs(den));
        this.num = num / g;
        this.den = den / g;
        made++;
    }

    static long gcd(long a, long b) {
        return b == 0 ? a : gcd(b, a % b);
    }

    // Never called; a non-private method still enters the computed UID.
    Ratio inverse() {
        return new Ratio(den, num);
    }

    @Override
    public int intValue() {
        return (int) (num / den);
    }

    @Override
    public long longValue() {
        return num / den;
    }

    @Override
    public float floatValue() {
        return (float) num / den;
    }

    @Override
    public double doubleValue() {
        return (double) num / den;
    }

    @Override
    public int compareTo(Ratio other) {
        return Long.compare(num * other.den, other.num * den);
    }

    @Override
    public String toString() {
        return num + "/" + den;
    }
}
