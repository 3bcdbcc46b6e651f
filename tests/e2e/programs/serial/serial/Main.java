package serial;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.ObjectInputStream;
import java.io.ObjectOutputStream;
import java.io.ObjectStreamClass;

public class Main {
    static Object roundTrip(Object value) throws IOException, ClassNotFoundException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try (ObjectOutputStream out = new ObjectOutputStream(bytes)) {
            out.writeObject(value);
        }
        try (ObjectInputStream in = new ObjectInputStream(new ByteArrayInputStream(bytes.toByteArray()))) {
            return in.readObject();
        }
    }

    public static void main(String[] args) throws Exception {
        Account a = new Account("alice", 1250);
        a.deposit(75);
        Account a2 = (Account) roundTrip(a);
        System.out.println(a2.owner() + " " + a2.cents() + " " + a.audit() + " -> " + a2.audit()
                + " same=" + (a == a2) + " class=" + a2.getClass().getName());

        Savings s = new Savings("bob", 900, 3);
        s.addInterest();
        s.addInterest();
        System.out.println(s.summary());
        Savings s2 = (Savings) roundTrip(s);
        s2.addInterest();
        System.out.println(s2.summary() + " audit=" + s2.audit());

        Object[] pair = {s, s};
        Object[] pair2 = (Object[]) roundTrip(pair);
        System.out.println("shared " + (pair2[0] == pair2[1]) + " " + ((Savings) pair2[1]).summary());
        System.out.println("savings replaced " + Savings.replacements);

        Registry r = (Registry) roundTrip(Registry.INSTANCE);
        Registry r2 = (Registry) roundTrip(r);
        System.out.println("singleton " + (r == Registry.INSTANCE) + " " + (r2 == Registry.INSTANCE)
                + " resolved " + Registry.INSTANCE.resolved());

        System.out.println("uid " + ObjectStreamClass.lookup(Account.class).getSerialVersionUID()
                + " " + ObjectStreamClass.lookup(Savings.class).getSerialVersionUID()
                + " " + ObjectStreamClass.lookup(Registry.class).getSerialVersionUID());

        System.exit((int) (s2.cents() % 50) + Registry.INSTANCE.resolved());
    }
}
