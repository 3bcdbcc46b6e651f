// One member kept by each rule that keeps a name, for "-w" (run_console.sh,
// case why). Compiled against lib/Json.java, which is not processed.
import java.io.Serializable;
import java.lang.annotation.Retention;
import java.lang.annotation.RetentionPolicy;
import lib.Json;

public class Why {
    public static void main(String[] args) throws Exception {
        System.out.println(new Saved().count() + new Marked().level() + new Native().helper());
        System.out.println(Lookup.class.getDeclaredField("hits"));
        Json.read(Book.class);
        System.out.println(new Config().secret() + new Point(1, 2) + new Gauge().reading() + new Dial().read() + new Meter().total());
        Action action = () -> System.out.println("performed");
        action.perform();
        new Worker().start();
        Runnable saved = (Runnable & Serializable) () -> System.out.println("saved");
        saved.run();
        new Task().start();
    }
}

class Saved implements Serializable {
    private static final long serialVersionUID = 1L;
    private int count;

    int count() {
        return count;
    }
}

@Retention(RetentionPolicy.RUNTIME)
@interface Mark {
}

class Marked {
    @Mark
    private int level;

    int level() {
        return level;
    }
}

class Lookup {
    private int hits;
}

class Native {
    private native void poke();

    int helper() {
        return 1;
    }
}

class Book {
    private String title;
}

class Config {
    private String secret = "s";

    String secret() {
        return secret;
    }
}

record Point(int left, int top) {
}

class Gauge {
    private int reading;

    int reading() {
        return reading;
    }
}

class Meter {
    public int total() {
        return 1;
    }
}

class Dial {
    private int total() {
        return 2;
    }

    int read() {
        return total();
    }
}

interface Action {
    void perform();
}

class Worker {
    private void perform() {
    }

    void start() {
        perform();
    }
}

class Task extends Thread {
    protected void prepare() {
    }

    @Override
    public void run() {
        prepare();
    }
}
