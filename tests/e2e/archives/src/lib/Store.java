package lib;

import java.util.ArrayList;
import java.util.List;

// The library's public face. Its private and package-private members share
// names with members of the other archives, so renaming must agree across
// every archive and directory of the run.
public class Store {
    private final List<String> items = new ArrayList<>();
    private Listener listener;
    int total;

    public void listen(Listener listener) {
        this.listener = listener;
    }

    public void add(String item, Transform transform) {
        String changed = transform.transform(item);
        items.add(changed);
        total += weight(changed);
        Registry.register(changed);
        if (listener != null) listener.added(changed, total);
    }

    private static int weight(String item) {
        return item.length();
    }

    int count() {
        return items.size();
    }

    public String summary() {
        return count() + " items, weight " + total + ", registered " + Registry.registered() + ": " + items;
    }
}
