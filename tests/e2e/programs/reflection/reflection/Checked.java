package reflection;

import java.lang.annotation.ElementType;
import java.lang.annotation.Retention;
import java.lang.annotation.RetentionPolicy;
import java.lang.annotation.Target;

// A type annotation, read through the annotated types of declarations.
@Retention(RetentionPolicy.RUNTIME)
@Target({ElementType.TYPE_USE, ElementType.TYPE_PARAMETER})
public @interface Checked {
    String value() default "";
}

// Kept in class files but invisible at run time.
@Retention(RetentionPolicy.CLASS)
@interface Internal {
}
