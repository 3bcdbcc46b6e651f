package bynames;

import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodHandles;
import java.lang.invoke.MethodType;
import java.lang.reflect.Field;
import java.lang.reflect.Method;

public class Main {
    public static void main(String[] args) throws Throwable {
        Meter meter = new Meter();
        meter.record("a", 5);
        meter.record("b", 37);
        System.out.println(meter.report());

        Method format = Meter.class.getDeclaredMethod("secretFormat", int.class);
        format.setAccessible(true);
        System.out.println("[" + format.invoke(meter, 6) + "]");

        Field calibration = Meter.class.getDeclaredField("calibration");
        calibration.setAccessible(true);
        System.out.println("calibration " + calibration.getInt(meter));

        MethodHandle scaled = MethodHandles.lookup().findStatic(Meter.class, "scaled",
                MethodType.methodType(long.class, long.class));
        System.out.println("scaled " + (long) scaled.invokeExact(14L));

        Method hook = Plugin.class.getDeclaredMethod("onEvent", String.class);
        System.out.println(hook.invoke(new Plugin(), "start"));
        Method registry = Plugin.class.getDeclaredMethod("registry");
        registry.setAccessible(true);
        System.out.println(registry.invoke(null));
    }
}
