package renaming;

public class Main {
    public static void main(String[] args) {
        Counter c = new Counter();
        c.feed(3, "abcd", 10, "x");
        new Counter();
        System.out.println(c.trail() + " mix " + c.mix(2) + " " + c.mix(2, 7) + " " + c.mix("s")
                + " instances " + Counter.instances());

        Animal[] zoo = {new Animal("cat"), new Dog("rex"), new Puppy("bit"), new Bird("tui")};
        int legs = 0;
        for (Animal a : zoo) {
            System.out.println(a.speak());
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

        System.exit(legs + cache.evictions() + g.level());
    }
}
