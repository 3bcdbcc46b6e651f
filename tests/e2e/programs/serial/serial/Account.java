package serial;

import java.io.IOException;
import java.io.ObjectInputStream;
import java.io.ObjectOutputStream;
import java.io.Serializable;

public class Account implements Serializable {
    private static final long serialVersionUID = 20240101L;

    private final String owner;
    private long cents;
    private transient String auditTrail = "fresh";

    public Account(String owner, long cents) {
        this.owner = owner;
        this.cents = cents;
    }

    public void deposit(long amount) {
        cents += amount;
    }

    public String owner() {
        return owner;
    }

    public long cents() {
        return cents;
    }

    public String audit() {
        return auditTrail;
    }

    private void writeObject(ObjectOutputStream out) throws IOException {
        out.defaultWriteObject();
        out.writeUTF("owner-length:" + owner.length());
    }

    private void readObject(ObjectInputStream in) throws IOException, ClassNotFoundException {
        in.defaultReadObject();
        auditTrail = "restored " + in.readUTF();
    }
}
