package reflection;

import java.lang.annotation.Retention;
import java.lang.annotation.RetentionPolicy;

@Retention(RetentionPolicy.RUNTIME)
public @interface Note {
    String value();

    char mark() default '*';

    byte small() default 1;

    short medium() default 2;

    long big() default 1L << 40;

    float ratio() default 0.5f;

    double precise() default 0.25;

    boolean flag() default true;

    Class<?> returns() default void.class;

    int[] numbers() default {1, 2};
}
