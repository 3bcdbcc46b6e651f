package app;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.Properties;
import lib.Listener;
import lib.Store;
import lib.Transform;

public class Main {
    private static int count;
    private int total;

    public static void log(String message) {
        count++;
        System.out.println("log " + count + ": " + message);
    }

    private static final class Counter implements Listener {
        private int total;

        public void added(String item, int total) {
            this.total = total;
            log("added " + item + ", total " + this.total);
        }
    }

    private static String resource(String name) throws IOException {
        try (InputStream in = Main.class.getResourceAsStream(name)) {
            if (in == null) return "missing " + name;
            BufferedReader reader = new BufferedReader(new InputStreamReader(in, StandardCharsets.UTF_8));
            return reader.readLine();
        }
    }

    private int total() {
        return ++total;
    }

    public static void main(String[] args) throws Exception {
        Properties messages = new Properties();
        try (InputStream in = Main.class.getResourceAsStream("messages.properties")) {
            messages.load(in);
        }
        System.out.println(messages.getProperty("greeting"));
        System.out.println(resource("banner.txt"));
        Store store = new Store();
        store.listen(new Counter());
        Transform shout = (Transform) Class.forName("plugin.Shout").getDeclaredConstructor().newInstance();
        for (String item : new String[] {"alpha", "beta", "gamma"}) store.add(item, shout);
        store.add("delta", item -> item + "!");
        System.out.println(store.summary());
        System.out.println("main total " + new Main().total());
    }
}
