package serial;

import java.io.Serializable;

final class Registry implements Serializable {
    private static final long serialVersionUID = 3L;
    static final Registry INSTANCE = new Registry();

    private int resolved;

    private Registry() {
    }

    int resolved() {
        return resolved;
    }

    private Object readResolve() {
        INSTANCE.resolved++;
        return INSTANCE;
    }
}
