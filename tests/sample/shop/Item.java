package shop;

class Item {
    private final String name;
    private final int quantity;
    private final int priceInCents;

    Item(String name, int quantity, int priceInCents) {
        this.name = name;
        this.quantity = quantity;
        this.priceInCents = priceInCents;
    }

    long valueInCents() {
        return (long) quantity * priceInCents;
    }

    String label() {
        return name;
    }

    String describe() {
        return label() + " x" + quantity + " @ " + Money.format(priceInCents);
    }
}
