package shop;

import java.util.ArrayList;
import java.util.List;

/** A small stock-keeping program used to show the tool at work. */
public class Inventory {
    private final List<Item> items = new ArrayList<>();
    private int totalUpdates;
    private String unusedNote = "never read";

    private void record(Item item) {
        items.add(item);
        totalUpdates++;
    }

    private long totalValueInCents() {
        long sum = 0;
        for (Item item : items) {
            sum += item.valueInCents();
        }
        return sum;
    }

    private String describeUnused() {
        return "this method is never called";
    }

    public static void main(String[] args) {
        Inventory inventory = new Inventory();
        inventory.record(new Item("bolt", 120, 25));
        inventory.record(new Item("nut", 300, 10));
        inventory.record(new PerishableItem("glue", 4, 499, 3));
        for (Item item : inventory.items) {
            System.out.println(item.describe());
        }
        System.out.println("updates: " + inventory.totalUpdates);
        System.out.println("value: " + Money.format(inventory.totalValueInCents()));
    }
}
