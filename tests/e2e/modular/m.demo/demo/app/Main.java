package demo.app;

import demo.impl.Helpers;
import java.lang.module.ModuleDescriptor;
import java.util.stream.Collectors;

public class Main {
    private static String exportsOf(Module module) {
        return module.getDescriptor().exports().stream()
                .map(ModuleDescriptor.Exports::source)
                .sorted()
                .collect(Collectors.joining(","));
    }

    public static void main(String[] args) {
        Module module = Main.class.getModule();
        System.out.println("module " + module.getName() + " exports " + exportsOf(module)
                + " impl exported " + module.isExported("demo.impl"));
        Helpers helpers = new Helpers(3);
        for (int i = 1; i <= 4; i++) {
            System.out.println(helpers.step(i));
        }
        System.out.println("total " + helpers.total());
        System.exit(helpers.total() % 50);
    }
}
