package lib;

public interface Transform {
    String transform(String item);
}
