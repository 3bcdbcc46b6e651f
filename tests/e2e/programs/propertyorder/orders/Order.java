package orders;

import java.util.ArrayList;
import java.util.List;

// A bean: the library reaches it through its getters and setters, and
// orders the properties by the private fields it matches to them by name,
// in declaration order; getters without a field come after.
public class Order {
    private String reference;
    private int quantity;
    private List<Line> lines = new ArrayList<>();
    private Status status;

    public List<Line> getLines() {
        return lines;
    }

    public void setLines(List<Line> lines) {
        this.lines = lines;
    }

    public Status getStatus() {
        return status;
    }

    public void setStatus(Status status) {
        this.status = status;
    }

    public int getQuantity() {
        return quantity;
    }

    public void setQuantity(int quantity) {
        this.quantity = quantity;
    }

    public String getReference() {
        return reference;
    }

    public void setReference(String reference) {
        this.reference = reference;
    }

    public String getBadge() {
        return reference + "/" + quantity;
    }
}
