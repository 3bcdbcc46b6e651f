package runtimenames;

import java.lang.reflect.Field;
import java.util.Arrays;
import java.util.stream.Collectors;

public class Main {
    public static void main(String[] args) throws Exception {
        Settings settings = new Settings();
        // The key as a configuration file would give it: "secret.key".
        String key = String.join(".", "secret", "key");
        String fieldName = toFieldName(key);
        // The class too is found by a name the analysis cannot follow.
        Class<?> type = Class.forName(String.join(".", Main.class.getPackageName(), "Settings"));
        System.out.println("fields: " + Arrays.stream(type.getDeclaredFields()).map(Field::getName).sorted()
                .collect(Collectors.joining(", ")));
        try {
            Field field = type.getDeclaredField(fieldName);
            field.setAccessible(true);
            field.set(settings, "s3cr3t");
            System.out.println("set " + fieldName);
        } catch (NoSuchFieldException e) {
            System.out.println("no field " + fieldName);
        }
        System.out.println(settings.describe());
    }

    // "secret.key" -> "secretKey"
    static String toFieldName(String key) {
        StringBuilder name = new StringBuilder();
        boolean upper = false;
        for (char c : key.toCharArray()) {
            if (c == '.') {
                upper = true;
            } else {
                name.append(upper ? Character.toUpperCase(c) : c);
                upper = false;
            }
        }
        return name.toString();
    }
}
