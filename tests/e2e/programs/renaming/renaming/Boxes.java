package renaming;

class BaseBox {
    int baseField;
    static int baseStatic = 5;

    int baseMethod() {
        return baseField * 10 + baseStatic;
    }
}

class SubBox extends BaseBox {
    int own = 1;
}

// Declares a native method that is never called; its fields are used.
class Probe {
    int level = 3;
    private String marker = "probe";

    native void poke(int value);

    String describe() {
        return marker + ":" + level;
    }
}

// A field and a method with the same name.
class Gauge {
    private int level;

    int level() {
        return level;
    }

    void raise(int by) {
        level += by;
    }
}
