package reflection;

import java.lang.reflect.AnnotatedParameterizedType;
import java.lang.reflect.AnnotatedType;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.lang.reflect.Parameter;
import java.lang.reflect.RecordComponent;
import java.lang.reflect.TypeVariable;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.stream.Collectors;

// Prints what reflection sees of the program's own classes. With the
// argument "plain" it only uses the classes, reading no metadata.
public class Main {
    public static void main(String[] args) throws Exception {
        Service<String> service = new Service<>();
        Outer outer = new Outer();
        Shape shape = new Shape(3, "tri", List.of(1, 2, 3));
        service.run();
        System.out.println(shape + " " + shape.size() + " " + service.counter() + " " + service.receiver() + " "
                + service.names() + " " + outer.all().length + " " + outer.anonymousInLambda().call());
        if (args.length > 0 && args[0].equals("plain")) return;

        annotations(service);
        TypeRef<Map<String, List<Integer>>> token = new TypeRef<Map<String, List<Integer>>>() {};
        System.out.println("token: " + token.type());
        generics();
        typeAnnotations();
        records(shape);
        nesting(outer);
        parameters();
    }

    static String sorted(Object[] values) {
        return Arrays.stream(values).map(String::valueOf).sorted().collect(Collectors.joining(", ", "[", "]"));
    }

    static void annotations(Service<String> service) throws Exception {
        System.out.println("class: " + sorted(Service.class.getAnnotations()));
        Tag tag = Service.class.getAnnotation(Tag.class);
        System.out.println("class tag: " + tag.value() + " " + tag.weight() + " " + tag.level() + " " + tag.type()
                + " " + Arrays.toString(tag.aliases()) + " " + tag.note().mark() + " " + tag.note().big() + " "
                + tag.notes().length + " " + tag.notes()[1].flag());
        Field[] fields = Service.class.getDeclaredFields();
        Arrays.sort(fields, Comparator.comparing(Field::getName));
        for (Field field : fields) {
            Tag t = field.getAnnotation(Tag.class);
            if (t == null) continue;
            field.setAccessible(true);
            System.out.println("field " + field.getName() + " = " + field.get(service) + " " + t);
        }
        Method[] methods = Service.class.getDeclaredMethods();
        Arrays.sort(methods, Comparator.comparing(Method::getName));
        for (Method method : methods) {
            Tag t = method.getAnnotation(Tag.class);
            boolean annotatedParameter = Arrays.stream(method.getParameterAnnotations()).anyMatch(a -> a.length > 0);
            if (t == null && !annotatedParameter) continue;
            method.setAccessible(true);
            Object result = method.getParameterCount() == 2 ? method.invoke(service, "fw", 2) : method.invoke(service, "fw");
            System.out.println("method " + method.getName() + " " + t + " params "
                    + Arrays.deepToString(method.getParameterAnnotations()) + " -> " + result);
        }
        System.out.println("constructor: " + sorted(Service.class.getDeclaredConstructor().getAnnotations()));
        for (String element : new String[] {"value", "weight", "level", "type", "aliases", "note", "notes"}) {
            Object value = Tag.class.getDeclaredMethod(element).getDefaultValue();
            System.out.println("default " + element + " = "
                    + (value instanceof Object[] ? Arrays.toString((Object[]) value) : value));
        }
        Method numbers = Note.class.getDeclaredMethod("numbers");
        System.out.println("default numbers = " + Arrays.toString((int[]) numbers.getDefaultValue()));
        System.out.println("invisible: " + Service.class.getAnnotation(Internal.class));
    }

    static void generics() throws Exception {
        System.out.println("type parameters: " + Arrays.toString(Service.class.getTypeParameters()) + " bounds "
                + Arrays.toString(Service.class.getTypeParameters()[0].getBounds()));
        System.out.println("superclass: " + Service.class.getGenericSuperclass() + " interfaces "
                + Arrays.toString(Service.class.getGenericInterfaces()));
        System.out.println("names: " + Service.class.getDeclaredMethod("names").getGenericReturnType());
        System.out.println("tables: " + Service.class.getDeclaredMethod("tables").getGenericReturnType());
        Method convert = Service.class.getDeclaredMethod("convert", List.class, int[].class);
        System.out.println("convert: " + convert.toGenericString());
    }

    static void typeAnnotations() throws Exception {
        System.out.println("annotated superclass: " + Service.class.getAnnotatedSuperclass() + " interfaces "
                + Arrays.toString(Service.class.getAnnotatedInterfaces()));
        TypeVariable<?> t = Service.class.getTypeParameters()[0];
        System.out.println("type parameter: " + sorted(t.getAnnotations()) + " bounds "
                + Arrays.toString(t.getAnnotatedBounds()));
        Method convert = Service.class.getDeclaredMethod("convert", List.class, int[].class);
        System.out.println("method type parameter: " + sorted(convert.getTypeParameters()[0].getAnnotations()));
        System.out.println("return: " + convert.getAnnotatedReturnType());
        System.out.println("parameters: " + Arrays.toString(convert.getAnnotatedParameterTypes()));
        System.out.println("throws: " + Arrays.toString(convert.getAnnotatedExceptionTypes()));
        Method receiver = Service.class.getDeclaredMethod("receiver");
        System.out.println("receiver: " + receiver.getAnnotatedReceiverType());
        AnnotatedType names = Service.class.getDeclaredMethod("names").getAnnotatedReturnType();
        System.out.println("unannotated: " + names);
        for (Field field : Service.class.getDeclaredFields()) {
            if (field.getType() == List.class) {
                AnnotatedParameterizedType type = (AnnotatedParameterizedType) field.getAnnotatedType();
                System.out.println("field type argument: " + type.getAnnotatedActualTypeArguments()[0]);
            }
        }
    }

    static void records(Shape shape) {
        for (RecordComponent component : Shape.class.getRecordComponents()) {
            System.out.println("component " + component.getName() + " " + component.getGenericType() + " "
                    + sorted(component.getAnnotations()) + " " + component.getAnnotatedType());
        }
    }

    static void nesting(Outer outer) {
        for (Object o : outer.all()) {
            Class<?> c = o.getClass();
            Method m = c.getEnclosingMethod();
            // Methods that are not public may be renamed: their names are left out.
            String enclosing = m == null ? "none"
                    : Modifier.isPublic(m.getModifiers()) ? m.toGenericString()
                    : Modifier.toString(m.getModifiers()) + " method returning " + m.getReturnType().getName()
                            + " taking " + Arrays.toString(m.getParameterTypes());
            System.out.println(c.getName() + ": simple '" + c.getSimpleName() + "' canonical " + c.getCanonicalName()
                    + " anonymous " + c.isAnonymousClass() + " local " + c.isLocalClass() + " member "
                    + c.isMemberClass() + " modifiers '" + Modifier.toString(c.getModifiers()) + "' declaring "
                    + c.getDeclaringClass() + " enclosing " + c.getEnclosingClass() + " method " + enclosing
                    + " constructor " + (c.getEnclosingConstructor() != null));
        }
        System.out.println("declared: " + sorted(Outer.class.getDeclaredClasses()));
        System.out.println("nest host: " + Outer.Inner.class.getNestHost().getSimpleName());
    }

    static void parameters() throws Exception {
        Method convert = Service.class.getDeclaredMethod("convert", List.class, int[].class);
        System.out.println("parameter names: " + Arrays.toString(convert.getParameters()));
        for (Parameter p : Shape.class.getDeclaredConstructors()[0].getParameters())
            System.out.println("record parameter " + p + " implicit " + p.isImplicit() + " named " + p.isNamePresent());
        for (Method m : Service.class.getDeclaredMethods())
            if (m.getAnnotation(Tag.class) != null)
                System.out.println("annotated method parameters: " + Arrays.toString(m.getParameters()));
    }
}
