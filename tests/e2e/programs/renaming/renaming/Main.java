package renaming;

public class Main {
    // No class of the program has a public constructor, so constructors
    // keep their name for being initialisers, not for being public.
    private Main() {
    }

    public static void main(String[] args) {
        Counter c = new Counter();
        c.feed(3, "abcd", 10, "x");
        new Counter();
        System.out.println(c.trail() + " mix " + c.mix(2) + " " + c.mix(2, 7) + " " + c.mix("s")
                + " instances " + Counter.instances());

        Animal[] zoo = {new Animal("cat"), new Dog("rex"), new Puppy("bit"), new Bird("tui")};
        int legs = 0;
        for (Animal a : zoo) {
            System.out.println(a.speak("says"));
            legs += a.legs();
        }
        Dog d = new Puppy("pip");
        System.out.println(d.sound() + " " + d.name + " legs " + legs);

        SubBox sub = new SubBox();
        sub.baseField = 4;
        sub.own += sub.baseField;
        SubBox.baseStatic += 2;
        System.out.println("box " + sub.baseMethod() + " " + sub.baseField + " " + sub.own + " " + SubBox.baseStatic);

        Probe p = new Probe();
        p.level += 4;
        System.out.println(p.describe() + " " + p.level);

        Gauge g = new Gauge();
        g.raise(6);
        g.raise(9);
        System.out.println("gauge " + g.level());

        Lru cache = new Lru(3);
        String[] keys = {"a", "b", "c", "a", "d", "e", "a", "f"};
        for (int i = 0; i < keys.length; i++) {
            cache.put(keys[i], i);
            cache.get("a");
        }
        System.out.println("lru " + cache + " evictions " + cache.evictions());

        Tag t = new Tag(7);
        t.add(5);
        t.add(t.x());
        System.out.println(t.label() + " " + t.id + " " + t.sum() + " " + new Meter().total() + " " + new Dial().read());

        StringBuilder sink = new StringBuilder();
        Task task = new Task();
        System.out.println("task " + task.runBoth(Task.platformRunnable(sink)) + " " + sink);

        // Already a text of the program, so never a generated name.
        String mark = "\u00C0";
        System.out.println("mark " + mark.length() + " " + (int) mark.charAt(0));

        System.exit(legs + cache.evictions() + g.level());
    }
}
