package streams;

import java.io.IOException;
import java.io.ObjectInputStream;

// Serializable through Throwable, a class that is not loaded.
class Fault extends Exception {
    private static final long serialVersionUID = 41L;

    private final int code;
    private String detail;
    private transient String origin = "thrown";

    Fault(String message, int code, String detail) {
        // No stack trace: it would name lines and methods, which processing changes.
        super(message, null, false, false);
        this.code = code;
        this.detail = detail;
    }

    String describe() {
        return "Fault(" + getMessage() + ", " + code + ", " + detail + ", " + origin + ")";
    }

    private void readObject(ObjectInputStream in) throws IOException, ClassNotFoundException {
        in.defaultReadObject();
        origin = "read back";
    }
}

// Serializable through a loaded class that is serializable through one that is not.
class DetailedFault extends Fault {
    private static final long serialVersionUID = 42L;

    private final long when;

    DetailedFault(String message, long when) {
        super(message, 7, "detailed");
        this.when = when;
    }

    @Override
    String describe() {
        return "Detailed" + super.describe() + "@" + when;
    }
}
