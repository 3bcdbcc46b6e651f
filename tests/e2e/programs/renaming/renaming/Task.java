package renaming;

import java.util.concurrent.Callable;
import java.util.concurrent.FutureTask;

// A private run() next to a call of Runnable.run(): both calls start out
// sharing one NameAndType, but only the private method is renamed.
class Task {
    private final StringBuilder log = new StringBuilder();

    private void run() {
        log.append("own;");
    }

    String runBoth(Runnable other) {
        run();
        other.run();
        run();
        return log.toString();
    }

    static Runnable platformRunnable(final StringBuilder sink) {
        return new FutureTask<Object>(new Callable<Object>() {
            public Object call() {
                sink.append("platform;");
                return null;
            }
        });
    }
}
