package modern;

import java.util.ArrayList;
import java.util.List;
import java.util.function.BiFunction;
import java.util.function.Function;
import java.util.function.IntUnaryOperator;
import java.util.function.Supplier;
import java.util.stream.Collectors;
import java.util.stream.IntStream;

public class Main {
    enum Color { RED, GREEN, BLUE, BLACK }

    interface Greeter {
        String greet(String who);

        private String decorate(String s) {
            return "<" + s + ">";
        }

        default String fancy(String who) {
            return decorate(greet(who));
        }
    }

    static final class Vault {
        private int secret;
        private final String name;

        private Vault(String name, int secret) {
            this.name = name;
            this.secret = secret;
        }

        private int peek(Main owner) {
            return secret + owner.base;
        }
    }

    final class Inspector {
        private final String id;

        Inspector(String id) {
            this.id = id;
        }

        String inspect(Vault v) {
            v.secret += 1;
            return id + " sees " + v.name + "=" + v.peek(Main.this) + " via " + hidden();
        }
    }

    static final class Resource implements AutoCloseable {
        private final String name;
        private final List<String> log;

        Resource(String name, List<String> log) {
            this.name = name;
            this.log = log;
            log.add("open " + name);
        }

        void use(boolean fail) {
            log.add("use " + name);
            if (fail) throw new IllegalStateException("failed " + name);
        }

        @Override
        public void close() {
            log.add("close " + name);
            if (name.startsWith("bad")) throw new IllegalArgumentException("close " + name);
        }
    }

    private int base = 100;

    private static String hidden() {
        return "hidden";
    }

    private String tagged(String s) {
        return s + "#" + base;
    }

    static String colorWord(Color c) {
        switch (c) {
            case RED: return "warm";
            case BLUE: return "cold";
            case GREEN: return "fresh";
            default: return "none";
        }
    }

    static int command(String cmd) {
        switch (cmd) {
            case "start": return 1;
            case "stop": return 2;
            case "pause": return 3;
            default: return -1;
        }
    }

    String run() {
        int offset = 7;
        String label = "L";
        Supplier<String> captured = () -> label + (offset + base);
        Function<String, String> viaThis = this::tagged;
        IntUnaryOperator staticRef = Scaler::scale;
        Function<String, String> otherInstance = new Scaler()::wrap;
        BiFunction<String, Integer, Vault> ctor = Vault::new;
        Supplier<List<String>> listCtor = ArrayList::new;
        Function<String, Integer> length = String::length;

        List<String> out = listCtor.get();
        out.add(captured.get());
        out.add(viaThis.apply("t"));
        out.add(String.valueOf(staticRef.applyAsInt(offset)));
        out.add(otherInstance.apply(label));
        Vault v = ctor.apply("v1", 5);
        out.add(new Inspector("i1").inspect(v));
        out.add(length.apply("four") + "");
        Greeter g = who -> "hi " + who + " " + base;
        out.add(g.fancy("ann"));
        out.add(IntStream.rangeClosed(1, 5).map(i -> i * offset).mapToObj(Integer::toString)
                .collect(Collectors.joining(",")));
        return String.join(" | ", out);
    }

    public static void main(String[] args) {
        Main m = new Main();
        m.base = 40;
        System.out.println(m.run());

        StringBuilder sb = new StringBuilder();
        for (Color c : Color.values()) sb.append(c).append('=').append(colorWord(c)).append(' ');
        for (String cmd : new String[] {"start", "pause", "stop", "jump"}) sb.append(command(cmd));
        System.out.println(sb);

        List<String> log = new ArrayList<>();
        try (Resource a = new Resource("a", log); Resource b = new Resource("bad-b", log)) {
            a.use(false);
            b.use(true);
        } catch (IllegalStateException e) {
            log.add("caught " + e.getMessage() + " suppressed " + e.getSuppressed().length
                    + " " + e.getSuppressed()[0].getMessage());
        }
        System.out.println(log);

        char sep = ':';
        long big = 1L << 35;
        double half = 0.5;
        Object nothing = null;
        System.out.println("concat " + sep + big + sep + half + sep + nothing + sep + Color.GREEN + sep + true);

        int n = log.size() + Color.valueOf("BLUE").ordinal();
        throw new IllegalStateException("finished with " + n);
    }
}
