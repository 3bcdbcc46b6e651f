package reflection;

import java.lang.reflect.ParameterizedType;
import java.lang.reflect.Type;

// The super type token: a subclass's generic superclass carries the type.
abstract class TypeRef<T> {
    private final Type type;

    protected TypeRef() {
        type = ((ParameterizedType) getClass().getGenericSuperclass()).getActualTypeArguments()[0];
    }

    Type type() {
        return type;
    }
}
