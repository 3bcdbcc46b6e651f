package lib;

// Extended by the plugin in another archive: the protected hook is
// overridden there, the package-private one only in this package.
public abstract class AbstractTransform implements Transform {
    private int calls;

    public final String transform(String item) {
        calls++;
        return prefix() + apply(item) + suffix(calls);
    }

    protected abstract String apply(String item);

    String prefix() {
        return "";
    }

    private String suffix(int n) {
        return "#" + n;
    }
}
