// Writes shrink/java_platform_table.inc: what the tool needs to know about
// the Java platform's own classes, read from the running JDK's class files
// (the jrt: file system). Run by tools/make_java_platform_table.sh.
//
// Three sorted lists of internal names:
//   javaPlatformPackages          every package of every module: a class in
//                                 one of them is the platform's, not a library's;
//   nonSerializableJavaClasses    the classes a program can extend (public, not
//                                 final, with a public or protected constructor,
//                                 in a package its module exports) that are not
//                                 serializable, through any supertype;
//   serializableJavaInterfaces    the public interfaces that extend
//                                 java.io.Serializable, directly or not.
// A platform class missing from the second list (a newer JDK's, say) is taken
// as possibly serializable, which keeps more than needed but never too little.
import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.lang.module.ModuleDescriptor;
import java.lang.module.ModuleFinder;
import java.lang.module.ModuleReference;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileSystem;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import java.util.stream.Stream;

public class JavaPlatformTable {
    private record Header(int access, String name, String superName, List<String> interfaces,
                          boolean extendable) {}

    private static final Map<String, Header> classes = new HashMap<>();
    private static final Map<String, Boolean> serializable = new HashMap<>();

    // The class header and whether a public or protected constructor exists;
    // attributes are skipped.
    private static Header read(byte[] bytes) throws IOException {
        DataInputStream in = new DataInputStream(new ByteArrayInputStream(bytes));
        in.readInt();
        in.readUnsignedShort();
        in.readUnsignedShort();
        int count = in.readUnsignedShort();
        String[] texts = new String[count];
        int[] classNames = new int[count];
        for (int i = 1; i < count; i++) {
            int tag = in.readUnsignedByte();
            switch (tag) {
                case 1 -> texts[i] = in.readUTF();
                case 7 -> classNames[i] = in.readUnsignedShort();
                case 8, 16, 19, 20 -> in.readUnsignedShort();
                case 3, 4, 9, 10, 11, 12, 17, 18 -> in.readInt();
                case 5, 6 -> {
                    in.readLong();
                    i++;
                }
                case 15 -> {
                    in.readUnsignedByte();
                    in.readUnsignedShort();
                }
                default -> throw new IOException("constant pool tag " + tag);
            }
        }
        int access = in.readUnsignedShort();
        String name = texts[classNames[in.readUnsignedShort()]];
        int superIndex = in.readUnsignedShort();
        String superName = superIndex == 0 ? null : texts[classNames[superIndex]];
        List<String> interfaces = new ArrayList<>();
        for (int i = in.readUnsignedShort(); i > 0; i--) interfaces.add(texts[classNames[in.readUnsignedShort()]]);
        boolean extendable = false;
        for (int kind = 0; kind < 2; kind++) {  // fields, then methods
            for (int i = in.readUnsignedShort(); i > 0; i--) {
                int memberAccess = in.readUnsignedShort();
                String memberName = texts[in.readUnsignedShort()];
                in.readUnsignedShort();
                if (kind == 1 && memberName.equals("<init>") && (memberAccess & 0x0005) != 0) extendable = true;
                for (int a = in.readUnsignedShort(); a > 0; a--) {
                    in.readUnsignedShort();
                    in.skipNBytes(in.readInt() & 0xFFFFFFFFL);
                }
            }
        }
        return new Header(access, name, superName, interfaces, extendable);
    }

    private static boolean isSerializable(String name) {
        if (name.equals("java/io/Serializable")) return true;
        Boolean known = serializable.get(name);
        if (known != null) return known;
        serializable.put(name, false);  // a loop among supertypes proves nothing
        Header header = classes.get(name);
        boolean result = header != null
                && ((header.superName() != null && isSerializable(header.superName()))
                    || header.interfaces().stream().anyMatch(JavaPlatformTable::isSerializable));
        serializable.put(name, result);
        return result;
    }

    private static void list(PrintStream out, String comment, String name, Set<String> entries) {
        out.println();
        out.println("// " + comment);
        out.println("inline constexpr std::string_view " + name + "[] = {");
        for (String entry : entries) out.println("    \"" + entry + "\",");
        out.println("};");
    }

    public static void main(String[] arguments) throws Exception {
        FileSystem jrt = FileSystems.getFileSystem(URI.create("jrt:/"));
        try (Stream<Path> files = Files.walk(jrt.getPath("/modules"))) {
            for (Path file : (Iterable<Path>) files::iterator) {
                String path = file.toString();
                if (!path.endsWith(".class") || path.endsWith("/module-info.class")) continue;
                Header header = read(Files.readAllBytes(file));
                classes.put(header.name(), header);
            }
        }
        Set<String> exported = new HashSet<>();
        for (ModuleReference module : ModuleFinder.ofSystem().findAll())
            for (ModuleDescriptor.Exports exports : module.descriptor().exports())
                if (!exports.isQualified()) exported.add(exports.source().replace('.', '/'));

        Set<String> packages = new TreeSet<>();
        Set<String> nonSerializable = new TreeSet<>();
        Set<String> serializableInterfaces = new TreeSet<>();
        for (Header header : classes.values()) {
            int slash = header.name().lastIndexOf('/');
            String packageName = slash < 0 ? "" : header.name().substring(0, slash);
            if (!packageName.isEmpty()) packages.add(packageName);
            boolean isPublic = (header.access() & 0x0001) != 0;
            if ((header.access() & 0x0200) != 0) {
                if (isPublic && isSerializable(header.name())) serializableInterfaces.add(header.name());
            } else if (isPublic && (header.access() & 0x0010) == 0 && header.extendable()
                       && exported.contains(packageName) && !isSerializable(header.name())) {
                nonSerializable.add(header.name());
            }
        }

        PrintStream out = new PrintStream(System.out, true, StandardCharsets.UTF_8);
        out.println("// Generated by tools/make_java_platform_table.sh from the classes of Java "
                    + System.getProperty("java.version") + " (" + classes.size() + " classes); do not edit.");
        out.println("// Sorted byte by byte, for binary search (shrink/java_platform.cpp).");
        list(out, "The packages of the platform's modules.", "javaPlatformPackages", packages);
        list(out, "Classes a program can extend that are not serializable.", "nonSerializableJavaClasses",
             nonSerializable);
        list(out, "Interfaces that extend java.io.Serializable.", "serializableJavaInterfaces",
             serializableInterfaces);
    }
}
