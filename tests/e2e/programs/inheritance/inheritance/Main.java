package inheritance;

public class Main {
    public static void main(String[] args) {
        Sub sub = new Sub("s1");
        System.out.println(sub.both());
        System.out.println(Sub.tally(3));

        Device[] devices = {new Device(), new Sensor(2), new Thermometer()};
        for (Device device : devices) System.out.println(device.show());
        try {
            devices[0].readRegister(1);
        } catch (UnsatisfiedLinkError e) {
            System.out.println("native method not linked, as expected");
        }
    }
}
