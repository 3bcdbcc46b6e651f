package runtimenames;

// Filled in by name, from keys built at run time.
class Settings {
    private String secretKey = "unset";

    String describe() {
        return "secret key " + secretKey;
    }
}
