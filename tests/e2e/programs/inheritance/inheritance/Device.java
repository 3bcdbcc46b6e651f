package inheritance;

// A class with a native method: the runtime links native methods by name, so
// this class keeps its method names; an override in a subclass must keep
// overriding them. The native method itself is never called.
class Device {
    native int readRegister(int number);

    String describe() {
        return "plain device";
    }

    int weight() {
        return 1;
    }

    String show() {
        return describe() + " weighing " + weight();
    }
}

class Sensor extends Device {
    private final int channel;

    Sensor(int channel) {
        this.channel = channel;
    }

    @Override
    String describe() {
        return "sensor on channel " + channel;
    }

    @Override
    int weight() {
        return 5 + channel;
    }
}

// Two levels down, and not called directly by anything.
final class Thermometer extends Sensor {
    Thermometer() {
        super(9);
    }

    @Override
    String describe() {
        return "thermometer (" + super.describe() + ")";
    }
}
