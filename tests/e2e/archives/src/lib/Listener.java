package lib;

// Implemented by the application: the library calls back into it.
public interface Listener {
    void added(String item, int total);
}
