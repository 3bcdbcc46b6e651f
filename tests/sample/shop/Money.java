package shop;

final class Money {
    private Money() {
    }

    static String format(long cents) {
        long whole = cents / 100;
        long rest = cents % 100;
        return whole + "." + (rest < 10 ? "0" : "") + rest;
    }
}
