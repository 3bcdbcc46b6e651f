package bynames;

import java.lang.invoke.MethodHandles;
import java.lang.invoke.VarHandle;
import java.util.concurrent.atomic.AtomicIntegerFieldUpdater;
import java.util.concurrent.atomic.AtomicReferenceFieldUpdater;

// Private fields reached through updaters and handles that name them in
// strings, as concurrent libraries do.
class Meter {
    private static final AtomicIntegerFieldUpdater<Meter> HITS =
            AtomicIntegerFieldUpdater.newUpdater(Meter.class, "hits");
    private static final AtomicReferenceFieldUpdater<Meter, String> LAST =
            AtomicReferenceFieldUpdater.newUpdater(Meter.class, String.class, "lastLabel");
    private static final VarHandle TOTAL;

    static {
        try {
            TOTAL = MethodHandles.lookup().findVarHandle(Meter.class, "total", long.class);
        } catch (ReflectiveOperationException e) {
            throw new ExceptionInInitializerError(e);
        }
    }

    private volatile int hits;
    private volatile long total;
    private volatile String lastLabel = "none";

    void record(String label, long amount) {
        HITS.incrementAndGet(this);
        TOTAL.getAndAdd(this, amount);
        LAST.set(this, label);
    }

    String report() {
        return HITS.get(this) + " hits, total " + (long) TOTAL.get(this) + ", last " + LAST.get(this);
    }

    // Only ever called through reflection from another class.
    private String secretFormat(int width) {
        return String.format("%" + width + "d", total);
    }

    // Only ever reached through a method handle from another class.
    static long scaled(long factor) {
        return factor * 3;
    }

    // Read by name from another class, as a runtime would.
    private int calibration = 17;
}

// A subclass that the runtime would generate calls its superclass's
// protected hook by name.
class Plugin {
    protected String onEvent(String event) {
        return "plugin saw " + event;
    }

    private static String registry() {
        return "registry of plugins";
    }
}
