package modern;

class Scaler {
    static int scale(int value) {
        return value * 3 + 1;
    }

    String wrap(String s) {
        return "(" + s + ")";
    }
}
