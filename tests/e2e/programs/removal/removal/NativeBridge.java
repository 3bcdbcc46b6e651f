package removal;

class NativeBridge {
    private int handle;
    private long unusedState;
    private static String label = "bridge";

    NativeBridge(int handle) {
        this.handle = handle;
    }

    private native long open(String path);

    private int unusedHelper(int x) {
        return x + 1;
    }

    int handle() {
        return handle * 2 + label.length();
    }
}
