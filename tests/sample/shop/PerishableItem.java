package shop;

class PerishableItem extends Item {
    private final int daysLeft;

    PerishableItem(String name, int quantity, int priceInCents, int daysLeft) {
        super(name, quantity, priceInCents);
        this.daysLeft = daysLeft;
    }

    @Override
    String label() {
        return super.label() + " (" + daysLeft + " days left)";
    }
}
