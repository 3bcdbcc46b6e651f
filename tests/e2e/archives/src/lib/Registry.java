package lib;

import java.util.LinkedHashSet;
import java.util.Set;

// Package-private members used from a class of the same package that lives
// in another archive (plugin's lib.Extra): a split package.
public class Registry {
    private static final Set<String> seen = new LinkedHashSet<>();

    static void register(String item) {
        seen.add(item);
    }

    static int registered() {
        return seen.size();
    }

    static String first() {
        return seen.isEmpty() ? "none" : seen.iterator().next();
    }
}
