package renaming;

import java.util.LinkedHashMap;
import java.util.Map;

class Lru extends LinkedHashMap<String, Integer> {
    private final int capacity;
    private int evictions;

    Lru(int capacity) {
        super(16, 0.75f, true);
        this.capacity = capacity;
    }

    // Overrides a protected platform method; must keep working in final mode.
    @Override
    protected boolean removeEldestEntry(Map.Entry<String, Integer> eldest) {
        boolean evict = size() > capacity;
        if (evict) evictions++;
        return evict;
    }

    int evictions() {
        return evictions;
    }
}
