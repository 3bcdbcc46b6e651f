package streams;

import java.io.Externalizable;
import java.io.IOException;
import java.io.ObjectInput;
import java.io.ObjectOutput;

// Writes its own format; its UID is still computed from its members.
public class Contact implements Externalizable {
    private String name;
    private int age;
    private transient int reads;

    public Contact() {
    }

    Contact(String name, int age) {
        this.name = name;
        this.age = age;
    }

    @Override
    public void writeExternal(ObjectOutput out) throws IOException {
        out.writeUTF(name);
        out.writeInt(age);
    }

    @Override
    public void readExternal(ObjectInput in) throws IOException {
        name = in.readUTF();
        age = in.readInt();
        reads++;
    }

    String describe() {
        return "Contact(" + name + ", " + age + ", reads " + reads + ")";
    }
}
