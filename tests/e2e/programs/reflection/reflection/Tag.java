package reflection;

import java.lang.annotation.ElementType;
import java.lang.annotation.Retention;
import java.lang.annotation.RetentionPolicy;
import java.lang.annotation.Target;

// Element values of every kind, defaults included.
@Retention(RetentionPolicy.RUNTIME)
@Target({ElementType.TYPE, ElementType.FIELD, ElementType.METHOD, ElementType.PARAMETER,
    ElementType.RECORD_COMPONENT, ElementType.CONSTRUCTOR})
public @interface Tag {
    String value() default "none";

    int weight() default 1;

    Level level() default Level.LOW;

    Class<?> type() default Object.class;

    String[] aliases() default {};

    Note note() default @Note("default note");

    Note[] notes() default {};

    enum Level { LOW, HIGH }
}
