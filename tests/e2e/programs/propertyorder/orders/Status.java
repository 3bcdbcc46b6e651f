package orders;

public enum Status {
    OPEN,
    SHIPPED
}
