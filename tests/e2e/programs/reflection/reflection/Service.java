package reflection;

import java.io.IOException;
import java.util.List;
import java.util.Map;

// A class a framework would inspect: it finds the annotated members by
// reflection and reads or calls them.
@Tag(value = "service", weight = 3, level = Tag.Level.HIGH, type = String.class, aliases = {"svc", "s"},
    note = @Note(value = "class note", mark = 'c', numbers = {7}), notes = {@Note("a"), @Note(value = "b", flag = false)})
@Internal
class Service<@Checked("T") T extends @Checked("bound") Comparable<T>> extends @Checked("super") Base
        implements @Checked("iface") Runnable {
    @Tag("port")
    private int port = 8080;

    @Tag(value = "host", aliases = "h")
    private String host = "localhost";

    // Not annotated, but Main lists the fields of this class by reflection,
    // so every field keeps its name.
    private long calls;

    private List<@Checked("element") String> names = List.of("a", "b");

    private Map<String, List<Integer>>[] tables;

    @Tag
    Service() {
    }

    @Tag(weight = 9)
    private String start(@Tag("who") String who, @Internal int times) {
        calls += times;
        return "started by " + who + " x" + times;
    }

    // Only its parameter carries an annotation.
    private String greet(@Tag("name") String name) {
        return "hello " + name;
    }

    public <@Checked("M") M extends Number> @Checked("result") List<M> convert(@Checked("in") List<? extends M> input,
            int @Checked("dims") [] sizes) throws @Checked("thrown") IOException {
        return List.copyOf(input);
    }

    public String receiver(@Checked("this") Service<T> this) {
        return "receiver";
    }

    public Map<String, List<Integer>>[] tables() {
        return tables;
    }

    public List<String> names() {
        return names;
    }

    @Override
    public void run() {
        calls++;
    }

    long counter() {
        return calls;
    }
}

class Base {
    @Deprecated
    void old() {
    }
}
