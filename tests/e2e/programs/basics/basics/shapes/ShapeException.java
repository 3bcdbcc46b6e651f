package basics.shapes;

public class ShapeException extends Exception {
    private final int code;

    public ShapeException(String message, int code) {
        super(message);
        this.code = code;
    }

    public int code() {
        return code;
    }
}
