package lib;

// Lives with the plugin, in the library's package.
public class Extra {
    private Extra() {
    }

    public static String firstRegistered() {
        return "(" + Registry.first() + ")";
    }
}
