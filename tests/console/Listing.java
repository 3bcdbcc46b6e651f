// A class whose listing at -l and -d is checked line by line.
public class Listing {
    private int unusedField;
    private long counter;

    private void unusedMethod() {
        calledOnlyByUnused();
    }

    private void calledOnlyByUnused() {
        counter++;
    }

    public static void main(String[] args) {
        System.out.println("listing");
    }
}
