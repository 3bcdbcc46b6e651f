// The valid class that every malformed case is run next to; parvela would
// shrink it (an unused field and method), so a run that wrote anything
// would change it.
public class Valid {
    private int unusedField;
    private static int unusedMethod() { return 42; }
    public static void main(String[] args) { System.out.println("valid"); }
}
