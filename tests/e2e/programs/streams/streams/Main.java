package streams;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.ObjectInputStream;
import java.io.ObjectOutputStream;
import java.io.ObjectStreamClass;
import java.util.zip.CRC32;

// Prints, for every object, the CRC32 of its serialized bytes and the
// serialVersionUID its class has, and what reading it back gives. With an
// exchange file in the current directory the objects are read from there
// instead (the test writes it with the original program and reads it with
// the processed one, and the other way round); otherwise the file is
// written first.
public class Main {
    static byte[] bytesOf(Object value) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try (ObjectOutputStream out = new ObjectOutputStream(bytes)) {
            out.writeObject(value);
        }
        return bytes.toByteArray();
    }

    static String describe(Object value) {
        if (value instanceof Fault) return ((Fault) value).describe();
        if (value instanceof Contact) return ((Contact) value).describe();
        if (value instanceof Settings) return "Settings(" + ((Settings) value).summary() + ")";
        return value.getClass().getSimpleName() + " " + value;
    }

    public static void main(String[] args) throws Exception {
        Document doc = new Document("notes");
        doc.add("first");
        doc.add("second");
        Settings settings = new Settings("main", 3);
        settings.enableVerbose();
        Bag bag = new Bag("bag");
        bag.add("x");
        bag.add("y");
        Object[] objects = {
            new Fault("disk full", 28, "sda1"),
            new DetailedFault("late", 1700000000L),
            new Ratio(6, 8),
            doc,
            settings,
            new Contact("ann", 41),
            new Token("t-1"),
            bag,
        };
        Class<?>[] classes = {Fault.class, DetailedFault.class, Ratio.class, Document.class, Settings.class,
            Contact.class, Token.class, Handle.class, Bag.class};

        for (Class<?> c : classes)
            System.out.println("uid " + c.getSimpleName() + " " + ObjectStreamClass.lookup(c).getSerialVersionUID());
        for (Object value : objects) {
            byte[] bytes = bytesOf(value);
            CRC32 crc = new CRC32();
            crc.update(bytes);
            Object back = new ObjectInputStream(new ByteArrayInputStream(bytes)).readObject();
            System.out.printf("%-13s %4d bytes crc %08x -> %s%n", value.getClass().getSimpleName(), bytes.length,
                    crc.getValue(), describe(back));
        }

        File exchange = new File("streams.ser");
        if (!exchange.exists()) {
            try (ObjectOutputStream out = new ObjectOutputStream(new FileOutputStream(exchange))) {
                out.writeObject(objects);
            }
        }
        try (ObjectInputStream in = new ObjectInputStream(new FileInputStream(exchange))) {
            Object[] read = (Object[]) in.readObject();
            for (Object value : read) System.out.println("exchanged " + describe(value));
        }
        System.out.println("ratios made " + Ratio.made + ", settings " + Settings.instances);
    }
}
