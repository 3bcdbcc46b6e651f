package reflection;

import java.util.function.Supplier;

// Nested, inner, local and anonymous classes.
class Outer {
    private static class Nested {
    }

    protected class Inner {
        class Deeper {
        }
    }

    interface Callback {
        String call();
    }

    // Anonymous class in a field initializer: no enclosing method.
    private final Callback fromField = new Callback() {
        @Override
        public String call() {
            return "from field";
        }
    };

    private final Object fromConstructor;

    Outer() {
        class InConstructor {
        }
        fromConstructor = new InConstructor();
    }

    public Object localInPublic(int n) {
        class Local {
            final int value = n;
        }
        return new Local();
    }

    // Renamed: the local class's record of its enclosing method must follow.
    private Object localInPrivate(String s, long l) {
        class Hidden implements Callback {
            @Override
            public String call() {
                return s + l;
            }
        }
        return new Hidden();
    }

    Callback anonymousInLambda() {
        Supplier<Callback> supplier = () -> new Callback() {
            @Override
            public String call() {
                return "from lambda";
            }
        };
        return supplier.get();
    }

    Object[] all() {
        return new Object[] {new Nested(), new Inner(), new Inner().new Deeper(), fromField, fromConstructor,
            localInPublic(3), localInPrivate("x", 4L), anonymousInLambda()};
    }
}
