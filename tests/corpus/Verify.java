// Structural bytecode check for a tree of class files.
//
//   java -cp <asm jars> Verify.java [--original <dir> [--stripped]] <dir> [<details-file>]
//
// Every *.class file under <dir> (module-info.class excepted) is checked with
// ObjectWeb ASM:
//   - CheckClassAdapter validates the class structure (flags, names,
//     descriptors, signatures, instruction operands, labels, debug tables);
//   - an Analyzer with a SimpleVerifier runs a type-inferring data-flow
//     analysis over every method (operand types, stack and local limits,
//     branch targets, exception handlers);
//   - every field and method reference (instructions, ldc and bootstrap
//     method handles) whose owner is a class in the tree must resolve to a
//     member declared by that class or one of its supertypes.
// With --original, <dir> is a processed copy of that tree, and each class is
// also compared with its original (same relative path): class name, flags,
// supertypes, nest, permitted subclasses and record components must be the
// same, every field must match an original field of the class in flags,
// descriptor and constant value, and every method must match an original
// method of the class with the same descriptor in flags and code, instruction
// by instruction: opcodes, operands, constants, types, owners and
// descriptors, branch targets, switch tables, stack map frames, exception
// handlers and the stack and local limits. Member names are left out of the
// comparison, since processing renames members; debug information is left
// out, since processing drops it. The reflection data must be the same too:
// generic signatures, runtime-visible annotations (with type annotations
// outside code, parameter annotations and annotation defaults), parameter
// names, nesting, record components' signatures and annotations, and the
// enclosing method (its descriptor, and a name that the processed enclosing
// class declares); invisible annotations must be gone. With --stripped the
// processed classes must hold no reflection data at all.
//
// Type relations are taken from the classes in the tree itself rather than
// from the running JVM, so the tree must be closed over its supertypes (the
// platform's own classes are). Interfaces are treated like java/lang/Object
// when assigning, as the JVM's verifier does.
//
// The relative paths of failing classes are printed to stdout, one per line,
// sorted. When <details-file> is given, it receives for each failing class
// its path followed by what failed, indented.
//
// Exit status: 0 when the walk completed (whatever failed), 2 on usage or I/O
// errors.

import java.io.IOException;
import java.io.PrintWriter;
import java.io.StringWriter;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;
import java.util.concurrent.ConcurrentHashMap;
import java.util.function.Function;
import java.util.stream.Collectors;
import java.util.stream.Stream;

import org.objectweb.asm.ClassReader;
import org.objectweb.asm.ConstantDynamic;
import org.objectweb.asm.Handle;
import org.objectweb.asm.Opcodes;
import org.objectweb.asm.Type;
import org.objectweb.asm.tree.AbstractInsnNode;
import org.objectweb.asm.tree.AnnotationNode;
import org.objectweb.asm.tree.ClassNode;
import org.objectweb.asm.tree.FieldInsnNode;
import org.objectweb.asm.tree.FieldNode;
import org.objectweb.asm.tree.FrameNode;
import org.objectweb.asm.tree.IincInsnNode;
import org.objectweb.asm.tree.IntInsnNode;
import org.objectweb.asm.tree.InvokeDynamicInsnNode;
import org.objectweb.asm.tree.JumpInsnNode;
import org.objectweb.asm.tree.LabelNode;
import org.objectweb.asm.tree.LdcInsnNode;
import org.objectweb.asm.tree.LookupSwitchInsnNode;
import org.objectweb.asm.tree.MethodInsnNode;
import org.objectweb.asm.tree.MethodNode;
import org.objectweb.asm.tree.MultiANewArrayInsnNode;
import org.objectweb.asm.tree.RecordComponentNode;
import org.objectweb.asm.tree.TableSwitchInsnNode;
import org.objectweb.asm.tree.TryCatchBlockNode;
import org.objectweb.asm.tree.TypeAnnotationNode;
import org.objectweb.asm.tree.TypeInsnNode;
import org.objectweb.asm.tree.VarInsnNode;
import org.objectweb.asm.tree.analysis.Analyzer;
import org.objectweb.asm.tree.analysis.AnalyzerException;
import org.objectweb.asm.tree.analysis.BasicValue;
import org.objectweb.asm.tree.analysis.SimpleVerifier;
import org.objectweb.asm.util.CheckClassAdapter;
import org.objectweb.asm.util.Printer;
import org.objectweb.asm.util.Textifier;
import org.objectweb.asm.util.TraceMethodVisitor;

public class Verify {
    // What the checks need to know about one class of the tree.
    static final class Info {
        final boolean isInterface;
        final String superName;
        final String[] interfaces;
        final Set<String> fields = new HashSet<>();   // name + ":" + descriptor
        final Set<String> methods = new HashSet<>();  // name + descriptor
        final Set<String> polymorphic = new HashSet<>(); // native varargs method names

        Info(ClassNode node) {
            isInterface = (node.access & Opcodes.ACC_INTERFACE) != 0;
            superName = node.superName;
            interfaces = node.interfaces.toArray(new String[0]);
            for (FieldNode f : node.fields) {
                fields.add(f.name + ":" + f.desc);
            }
            for (MethodNode m : node.methods) {
                methods.add(m.name + m.desc);
                if ((m.access & (Opcodes.ACC_NATIVE | Opcodes.ACC_VARARGS))
                        == (Opcodes.ACC_NATIVE | Opcodes.ACC_VARARGS)) {
                    polymorphic.add(m.name);
                }
            }
        }
    }

    static final Map<String, Info> classes = new ConcurrentHashMap<>();
    // The processed classes were meant to lose their reflection data.
    static boolean stripped;

    public static void main(String[] args) throws IOException {
        Path original = null;
        if (args.length >= 2 && args[0].equals("--original")) {
            original = Paths.get(args[1]);
            args = Arrays.copyOfRange(args, 2, args.length);
            if (args.length >= 1 && args[0].equals("--stripped")) {
                stripped = true;
                args = Arrays.copyOfRange(args, 1, args.length);
            }
        }
        if (args.length < 1 || args.length > 2) {
            System.err.println("usage: Verify [--original <dir> [--stripped]] <dir> [<details-file>]");
            System.exit(2);
        }
        Path root = Paths.get(args[0]);
        for (Path dir : original == null ? List.of(root) : List.of(root, original)) {
            if (!Files.isDirectory(dir)) {
                System.err.println("Verify: not a directory: " + dir);
                System.exit(2);
            }
        }
        Path originalRoot = original;
        List<Path> files;
        try (Stream<Path> walk = Files.walk(root)) {
            files = walk.filter(p -> p.getFileName().toString().endsWith(".class"))
                        .filter(p -> !p.getFileName().toString().equals("module-info.class"))
                        .filter(Files::isRegularFile)
                        .collect(Collectors.toList());
        }

        long start = System.nanoTime();
        // Pass 1: read every file and index the supertypes and members of
        // every class (without its code).
        Map<Path, byte[]> contents = new ConcurrentHashMap<>();
        Map<String, String> failures = new ConcurrentHashMap<>();
        files.parallelStream().forEach(file -> {
            try {
                byte[] bytes = Files.readAllBytes(file);
                ClassNode node = new ClassNode();
                new ClassReader(bytes).accept(node, ClassReader.SKIP_CODE | ClassReader.SKIP_DEBUG);
                contents.put(file, bytes);
                classes.put(node.name, new Info(node));
            } catch (Throwable t) {
                failures.put(root.relativize(file).toString(), describe(t));
            }
        });

        long indexed = System.nanoTime();
        // Pass 2: per class, the structural check, then data flow and member
        // references, method by method.
        contents.entrySet().parallelStream().forEach(e -> {
            Path before = originalRoot == null ? null : originalRoot.resolve(root.relativize(e.getKey()));
            String report = check(e.getValue(), before);
            if (report != null) {
                failures.put(root.relativize(e.getKey()).toString(), report);
            }
        });

        Map<String, String> sorted = new TreeMap<>(failures);
        StringBuilder out = new StringBuilder();
        for (String path : sorted.keySet()) {
            out.append(path).append('\n');
        }
        System.out.print(out);
        System.out.flush();
        if (args.length == 2) {
            StringBuilder details = new StringBuilder();
            for (Map.Entry<String, String> e : sorted.entrySet()) {
                details.append(e.getKey()).append('\n');
                for (String line : e.getValue().split("\n")) {
                    details.append("    ").append(line).append('\n');
                }
            }
            Files.write(Paths.get(args[1]), details.toString().getBytes(StandardCharsets.UTF_8));
        }
        System.err.printf("Verify: %d classes checked, %d failed (index %.1f s, checks %.1f s)%n",
                          files.size(), sorted.size(), (indexed - start) / 1e9, (System.nanoTime() - indexed) / 1e9);
    }

    static String describe(Throwable t) {
        StringWriter text = new StringWriter();
        PrintWriter printer = new PrintWriter(text);
        printer.println(t);
        StackTraceElement[] frames = t.getStackTrace();
        for (int i = 0; i < Math.min(3, frames.length); i++) {
            printer.println("\tat " + frames[i]);
        }
        printer.flush();
        return text.toString().strip();
    }

    // Returns null when the class passes, otherwise one line per problem.
    static String check(byte[] bytes, Path original) {
        List<String> problems = new ArrayList<>();
        ClassReader reader = new ClassReader(bytes);
        ClassNode node = new ClassNode();
        try {
            reader.accept(new CheckClassAdapter(node, false), 0);
        } catch (Throwable t) {
            // Go on with the other checks when the class can be read at all.
            problems.add(describe(t));
            try {
                node = new ClassNode();
                reader.accept(node, 0);
            } catch (Throwable u) {
                return String.join("\n", problems);
            }
        }
        Type self = Type.getObjectType(node.name);
        Type superType = node.superName == null ? null : Type.getObjectType(node.superName);
        List<Type> interfaces = new ArrayList<>();
        for (String name : node.interfaces) {
            interfaces.add(Type.getObjectType(name));
        }
        boolean isInterface = (node.access & Opcodes.ACC_INTERFACE) != 0;
        for (MethodNode method : node.methods) {
            String where = method.name + method.desc;
            if (method.instructions.size() > 0) {
                try {
                    new Analyzer<>(new TreeVerifier(self, superType, interfaces, isInterface))
                        .analyze(node.name, method);
                } catch (AnalyzerException e) {
                    problems.add(where + ": " + e.getMessage()
                                 + (e.node != null ? " [" + show(e.node) + "]" : ""));
                } catch (Throwable t) {
                    problems.add(where + ": " + describe(t));
                }
            }
            for (AbstractInsnNode insn : method.instructions) {
                String missing = null;
                if (insn instanceof MethodInsnNode) {
                    MethodInsnNode m = (MethodInsnNode) insn;
                    missing = resolveMethod(m.owner, m.name, m.desc);
                } else if (insn instanceof FieldInsnNode) {
                    FieldInsnNode f = (FieldInsnNode) insn;
                    missing = resolveField(f.owner, f.name, f.desc);
                } else if (insn instanceof InvokeDynamicInsnNode) {
                    InvokeDynamicInsnNode indy = (InvokeDynamicInsnNode) insn;
                    missing = resolveHandle(indy.bsm);
                    for (Object arg : indy.bsmArgs) {
                        if (missing == null && arg instanceof Handle) {
                            missing = resolveHandle((Handle) arg);
                        }
                    }
                } else if (insn instanceof LdcInsnNode && ((LdcInsnNode) insn).cst instanceof Handle) {
                    missing = resolveHandle((Handle) ((LdcInsnNode) insn).cst);
                }
                if (missing != null) {
                    problems.add(where + ": instruction " + method.instructions.indexOf(insn)
                                 + ": unresolved reference " + missing);
                }
            }
        }
        if (original != null) {
            try {
                compare(node, Files.readAllBytes(original), problems);
            } catch (Throwable t) {
                problems.add("cannot compare with the original: " + describe(t));
            }
        }
        return problems.isEmpty() ? null : String.join("\n", problems);
    }

    // Compares a processed class with its original; see the top of the file.
    static void compare(ClassNode node, byte[] originalBytes, List<String> problems) {
        ClassNode before = new ClassNode();
        // Parameter names count as debug information to ASM.
        new ClassReader(originalBytes).accept(before, 0);
        if (!header(node).equals(header(before))) {
            problems.add("class header differs from the original: " + header(before) + " became " + header(node));
        }
        String expected = stripped ? "" : reflection(before);
        if (!reflection(node).equals(expected)) {
            problems.add("reflection data differs from the original: " + expected + " became " + reflection(node));
        }
        if (!stripped && node.outerMethod != null && classes.containsKey(node.outerClass)
                && !classes.get(node.outerClass).methods.contains(node.outerMethod + node.outerMethodDesc)) {
            problems.add("enclosing method " + node.outerClass + "." + node.outerMethod + node.outerMethodDesc + " not found");
        }
        if (keepsInvisibleAnnotations(node)) {
            problems.add("invisible annotations kept");
        }
        Set<String> fields = new HashSet<>();
        for (FieldNode f : before.fields) {
            fields.add(field(f) + (stripped ? "" : reflection(f)));
        }
        for (FieldNode f : node.fields) {
            String key = field(f) + reflection(f);
            if (!fields.contains(key)) {
                problems.add("field " + f.name + " (" + key + ") matches no original field");
            }
        }
        Map<String, List<MethodNode>> methods = new HashMap<>();
        Map<MethodNode, List<String>> codes = new HashMap<>();
        for (MethodNode m : before.methods) {
            methods.computeIfAbsent(m.desc, k -> new ArrayList<>()).add(m);
            List<String> code = code(m);
            code.add(stripped ? "" : reflection(m));
            codes.put(m, code);
        }
        for (MethodNode m : node.methods) {
            List<String> code = code(m);
            code.add(reflection(m));
            List<MethodNode> candidates = methods.getOrDefault(m.desc, List.of());
            if (candidates.stream().anyMatch(c -> codes.get(c).equals(code))) {
                continue;
            }
            String where = m.name + m.desc + ": ";
            MethodNode same = candidates.stream().filter(c -> c.name.equals(m.name)).findFirst().orElse(null);
            if (same == null) {
                problems.add(where + "code matches no original method with this descriptor");
                continue;
            }
            // Not renamed: point at the first difference.
            List<String> was = codes.get(same);
            int i = 0;
            while (i < was.size() && i < code.size() && was.get(i).equals(code.get(i))) {
                i++;
            }
            problems.add(where + "code differs from the original at item " + i + ": "
                         + (i < was.size() ? was.get(i) : "(end)") + " became "
                         + (i < code.size() ? code.get(i) : "(end)"));
        }
    }

    // ASM reports a Deprecated attribute as a flag; processing drops it.
    static int flags(int access) {
        return access & ~Opcodes.ACC_DEPRECATED;
    }

    // What processing keeps of a class apart from its members.
    static String header(ClassNode c) {
        StringBuilder b = new StringBuilder(String.format("0x%04x %s extends %s implements %s",
                                                          flags(c.access), c.name, c.superName, c.interfaces));
        b.append(" nest host ").append(c.nestHostClass).append(" nest members ").append(c.nestMembers)
         .append(" permitted ").append(c.permittedSubclasses);
        if (c.recordComponents != null) {
            b.append(" record");
            for (RecordComponentNode r : c.recordComponents) {
                b.append(' ').append(r.name).append(':').append(r.descriptor);
            }
        }
        return b.toString();
    }

    // The reflection data of a class apart from its members, as one line;
    // "" when it has none. The enclosing method's name may be renamed.
    static String reflection(ClassNode c) {
        StringBuilder b = new StringBuilder();
        item(b, "signature", c.signature);
        item(b, "annotations", annotations(c.visibleAnnotations));
        item(b, "type annotations", annotations(c.visibleTypeAnnotations));
        if (c.innerClasses != null && !c.innerClasses.isEmpty()) {
            item(b, "inner", c.innerClasses.stream()
                .map(i -> i.name + " " + i.outerName + " " + i.innerName + " " + i.access)
                .collect(Collectors.joining(", ")));
        }
        if (c.outerClass != null) {
            item(b, "enclosed by", c.outerClass + "." + (c.outerMethod == null ? "-" : "*" + c.outerMethodDesc));
        }
        if (c.recordComponents != null) {
            for (RecordComponentNode r : c.recordComponents) {
                item(b, "component " + r.name + " signature", r.signature);
                item(b, "component " + r.name + " annotations", annotations(r.visibleAnnotations));
                item(b, "component " + r.name + " type annotations", annotations(r.visibleTypeAnnotations));
            }
        }
        return b.toString();
    }

    static String reflection(FieldNode f) {
        StringBuilder b = new StringBuilder();
        item(b, "signature", f.signature);
        item(b, "annotations", annotations(f.visibleAnnotations));
        item(b, "type annotations", annotations(f.visibleTypeAnnotations));
        return b.toString();
    }

    static String reflection(MethodNode m) {
        StringBuilder b = new StringBuilder();
        item(b, "signature", m.signature);
        item(b, "annotations", annotations(m.visibleAnnotations));
        item(b, "type annotations", annotations(m.visibleTypeAnnotations));
        if (m.visibleParameterAnnotations != null) {
            item(b, "parameter annotations", m.visibleAnnotableParameterCount + " "
                 + Arrays.stream(m.visibleParameterAnnotations).map(Verify::annotations).collect(Collectors.joining(" | ")));
        }
        if (m.annotationDefault != null) {
            item(b, "default", value(m.annotationDefault));
        }
        if (m.parameters != null) {
            item(b, "parameters", m.parameters.stream().map(p -> p.name + " " + p.access).collect(Collectors.joining(", ")));
        }
        return b.toString();
    }

    // Annotations that the running program cannot see: processing drops them.
    static boolean keepsInvisibleAnnotations(ClassNode c) {
        boolean kept = c.invisibleAnnotations != null || c.invisibleTypeAnnotations != null;
        for (FieldNode f : c.fields) {
            kept |= f.invisibleAnnotations != null || f.invisibleTypeAnnotations != null;
        }
        for (MethodNode m : c.methods) {
            kept |= m.invisibleAnnotations != null || m.invisibleTypeAnnotations != null
                    || m.invisibleParameterAnnotations != null;
        }
        if (c.recordComponents != null) {
            for (RecordComponentNode r : c.recordComponents) {
                kept |= r.invisibleAnnotations != null || r.invisibleTypeAnnotations != null;
            }
        }
        return kept;
    }

    static void item(StringBuilder b, String what, String value) {
        if (value != null && !value.isEmpty()) {
            b.append('[').append(what).append(": ").append(value).append(']');
        }
    }

    static String annotations(List<? extends AnnotationNode> list) {
        if (list == null || list.isEmpty()) {
            return "";
        }
        return list.stream().map(Verify::annotation).collect(Collectors.joining(" "));
    }

    static String annotation(AnnotationNode a) {
        StringBuilder b = new StringBuilder();
        if (a instanceof TypeAnnotationNode) {
            TypeAnnotationNode t = (TypeAnnotationNode) a;
            b.append(String.format("0x%08x", t.typeRef)).append(t.typePath == null ? "" : " " + t.typePath).append(' ');
        }
        b.append('@').append(a.desc).append('(');
        if (a.values != null) {
            for (int i = 0; i < a.values.size(); i += 2) {
                b.append(i == 0 ? "" : ", ").append(a.values.get(i)).append('=').append(value(a.values.get(i + 1)));
            }
        }
        return b.append(')').toString();
    }

    static String value(Object v) {
        if (v instanceof AnnotationNode) {
            return annotation((AnnotationNode) v);
        }
        if (v instanceof String[]) {
            return "enum " + String.join(".", (String[]) v);
        }
        if (v instanceof List) {
            return ((List<?>) v).stream().map(Verify::value).collect(Collectors.joining(", ", "{", "}"));
        }
        if (v != null && v.getClass().isArray()) {
            StringBuilder b = new StringBuilder("{");
            for (int i = 0; i < java.lang.reflect.Array.getLength(v); i++) {
                b.append(i == 0 ? "" : ", ").append(constant(java.lang.reflect.Array.get(v, i)));
            }
            return b.append('}').toString();
        }
        return constant(v);
    }

    static String field(FieldNode f) {
        return String.format("0x%04x %s = %s", flags(f.access), f.desc, constant(f.value));
    }

    // A constant with its kind, so that 1, 1L, 1.0f and "1" differ.
    static String constant(Object value) {
        if (value == null) {
            return "none";
        }
        if (value instanceof String) {
            return "String \"" + ((String) value).replace("\\", "\\\\").replace("\n", "\\n") + "\"";
        }
        if (value instanceof Handle) {
            Handle h = (Handle) value;
            // The name may be renamed; kind, owner and descriptor may not.
            return "Handle " + h.getTag() + " " + h.getOwner() + ".*" + h.getDesc() + (h.isInterface() ? " itf" : "");
        }
        if (value instanceof ConstantDynamic) {
            ConstantDynamic c = (ConstantDynamic) value;
            StringBuilder b = new StringBuilder("Dynamic *:" + c.getDescriptor() + " " + constant(c.getBootstrapMethod()));
            for (int i = 0; i < c.getBootstrapMethodArgumentCount(); i++) {
                b.append(", ").append(constant(c.getBootstrapMethodArgument(i)));
            }
            return b.toString();
        }
        if (value instanceof Type) {
            return "Type " + ((Type) value).getDescriptor();
        }
        return value.getClass().getSimpleName() + " " + value;
    }

    // A method's code as one line per item, without member names and debug
    // information; labels become the number of instructions before them.
    static List<String> code(MethodNode m) {
        Map<LabelNode, Integer> at = new HashMap<>();
        int count = 0;
        for (AbstractInsnNode insn : m.instructions) {
            if (insn instanceof LabelNode) {
                at.put((LabelNode) insn, count);
            } else if (insn.getOpcode() >= 0) {
                count++;
            }
        }
        Function<Object, String> item = o ->
            o instanceof LabelNode ? "@" + at.get(o) : String.valueOf(o);
        List<String> lines = new ArrayList<>();
        lines.add(String.format("ACCESS 0x%04x", flags(m.access)));
        for (AbstractInsnNode insn : m.instructions) {
            String op = insn.getOpcode() >= 0 ? Printer.OPCODES[insn.getOpcode()] : "";
            if (insn instanceof IntInsnNode) {
                lines.add(op + " " + ((IntInsnNode) insn).operand);
            } else if (insn instanceof VarInsnNode) {
                lines.add(op + " " + ((VarInsnNode) insn).var);
            } else if (insn instanceof TypeInsnNode) {
                lines.add(op + " " + ((TypeInsnNode) insn).desc);
            } else if (insn instanceof FieldInsnNode) {
                FieldInsnNode f = (FieldInsnNode) insn;
                lines.add(op + " " + f.owner + ".*:" + f.desc);
            } else if (insn instanceof MethodInsnNode) {
                MethodInsnNode mi = (MethodInsnNode) insn;
                String name = mi.name.startsWith("<") ? mi.name : "*";
                lines.add(op + " " + mi.owner + "." + name + mi.desc + (mi.itf ? " itf" : ""));
            } else if (insn instanceof InvokeDynamicInsnNode) {
                InvokeDynamicInsnNode d = (InvokeDynamicInsnNode) insn;
                StringBuilder b = new StringBuilder(op + " *" + d.desc + " " + constant(d.bsm));
                for (Object arg : d.bsmArgs) {
                    b.append(", ").append(constant(arg));
                }
                lines.add(b.toString());
            } else if (insn instanceof JumpInsnNode) {
                lines.add(op + " " + item.apply(((JumpInsnNode) insn).label));
            } else if (insn instanceof LdcInsnNode) {
                lines.add(op + " " + constant(((LdcInsnNode) insn).cst));
            } else if (insn instanceof IincInsnNode) {
                IincInsnNode i = (IincInsnNode) insn;
                lines.add(op + " " + i.var + " " + i.incr);
            } else if (insn instanceof TableSwitchInsnNode) {
                TableSwitchInsnNode t = (TableSwitchInsnNode) insn;
                lines.add(op + " " + t.min + ".." + t.max + " " + item.apply(t.dflt) + " "
                          + t.labels.stream().map(item).collect(Collectors.joining(",")));
            } else if (insn instanceof LookupSwitchInsnNode) {
                LookupSwitchInsnNode l = (LookupSwitchInsnNode) insn;
                lines.add(op + " " + l.keys + " " + item.apply(l.dflt) + " "
                          + l.labels.stream().map(item).collect(Collectors.joining(",")));
            } else if (insn instanceof MultiANewArrayInsnNode) {
                MultiANewArrayInsnNode a = (MultiANewArrayInsnNode) insn;
                lines.add(op + " " + a.desc + " " + a.dims);
            } else if (insn instanceof FrameNode) {
                FrameNode f = (FrameNode) insn;
                lines.add("FRAME " + f.type + " "
                          + (f.local == null ? "-" : f.local.stream().map(item).collect(Collectors.joining(","))) + " / "
                          + (f.stack == null ? "-" : f.stack.stream().map(item).collect(Collectors.joining(","))));
            } else if (insn.getOpcode() >= 0) {
                lines.add(op);
            }
        }
        // The analysis counts a long or double as one stack entry, so limits
        // that are short by such a word only show up here.
        lines.add("MAX stack " + m.maxStack + " locals " + m.maxLocals);
        for (TryCatchBlockNode t : m.tryCatchBlocks) {
            lines.add("TRY " + item.apply(t.start) + " " + item.apply(t.end) + " " + item.apply(t.handler) + " " + t.type);
        }
        return lines;
    }

    // One instruction as ASM's Textifier prints it.
    static String show(AbstractInsnNode insn) {
        Textifier text = new Textifier();
        insn.accept(new TraceMethodVisitor(text));
        StringWriter out = new StringWriter();
        PrintWriter printer = new PrintWriter(out);
        text.print(printer);
        printer.flush();
        return out.toString().strip().replaceAll("\\s+", " ");
    }

    static String resolveHandle(Handle h) {
        return h.getTag() <= Opcodes.H_PUTSTATIC
            ? resolveField(h.getOwner(), h.getName(), h.getDesc())
            : resolveMethod(h.getOwner(), h.getName(), h.getDesc());
    }

    // Owners outside the tree (and array types) are not checked.
    static String resolveField(String owner, String name, String desc) {
        if (!classes.containsKey(owner)) {
            return null;
        }
        return findMember(owner, name + ":" + desc, true, new HashSet<>())
            ? null : "field " + owner + "." + name + ":" + desc;
    }

    static String resolveMethod(String owner, String name, String desc) {
        Info info = classes.get(owner);
        if (info == null || info.polymorphic.contains(name)) {
            return null;
        }
        // Interfaces also see the public methods of java/lang/Object.
        return findMember(owner, name + desc, false, new HashSet<>())
                || (info.isInterface && findMember("java/lang/Object", name + desc, false, new HashSet<>()))
            ? null : "method " + owner + "." + name + desc;
    }

    // Searches a class, its superclasses and all its superinterfaces.
    static boolean findMember(String owner, String key, boolean field, Set<String> seen) {
        if (owner == null || !seen.add(owner)) {
            return false;
        }
        Info info = classes.get(owner);
        if (info == null) {
            return false;
        }
        if ((field ? info.fields : info.methods).contains(key)) {
            return true;
        }
        if (findMember(info.superName, key, field, seen)) {
            return true;
        }
        for (String itf : info.interfaces) {
            if (findMember(itf, key, field, seen)) {
                return true;
            }
        }
        return false;
    }

    // A SimpleVerifier that answers type questions from the classes of the
    // tree instead of loading classes into the running JVM.
    static final class TreeVerifier extends SimpleVerifier {
        TreeVerifier(Type self, Type superType, List<Type> interfaces, boolean isInterface) {
            super(Opcodes.ASM9, self, superType, interfaces, isInterface);
        }

        static Info info(Type type) {
            Info info = classes.get(type.getInternalName());
            if (info == null) {
                throw new IllegalStateException("class " + type.getInternalName() + " is not in the tree");
            }
            return info;
        }

        @Override
        protected boolean isInterface(Type type) {
            return type.getSort() == Type.OBJECT && info(type).isInterface;
        }

        @Override
        protected Type getSuperClass(Type type) {
            if (type.getSort() == Type.ARRAY) {
                return Type.getObjectType("java/lang/Object");
            }
            String superName = info(type).superName;
            return superName == null ? null : Type.getObjectType(superName);
        }

        @Override
        protected boolean isSubTypeOf(BasicValue value, BasicValue expected) {
            Type type = expected.getType();
            Type other = value.getType();
            switch (type.getSort()) {
                case Type.INT:
                case Type.FLOAT:
                case Type.LONG:
                case Type.DOUBLE:
                    return other.equals(type);
                case Type.ARRAY:
                case Type.OBJECT:
                    return (other.getSort() == Type.OBJECT || other.getSort() == Type.ARRAY)
                        && isAssignableFrom(type, other);
                default:
                    throw new AssertionError("unexpected expected type " + type);
            }
        }

        @Override
        protected boolean isAssignableFrom(Type type, Type other) {
            if (type == null || other == null) {
                return false;
            }
            if (other.getSort() == Type.OBJECT && other.getInternalName().equals("null")) {
                return true;  // the type of aconst_null
            }
            if (type.equals(other) || type.getInternalName().equals("java/lang/Object")) {
                return true;
            }
            if (type.getSort() == Type.ARRAY) {
                if (other.getSort() != Type.ARRAY) {
                    return false;
                }
                Type component = Type.getType(type.getDescriptor().substring(1));
                Type otherComponent = Type.getType(other.getDescriptor().substring(1));
                boolean references = (component.getSort() == Type.OBJECT || component.getSort() == Type.ARRAY)
                    && (otherComponent.getSort() == Type.OBJECT || otherComponent.getSort() == Type.ARRAY);
                return references ? isAssignableFrom(component, otherComponent) : component.equals(otherComponent);
            }
            if (type.getSort() != Type.OBJECT) {
                return false;
            }
            if (other.getSort() == Type.ARRAY) {
                String name = type.getInternalName();
                return name.equals("java/lang/Cloneable") || name.equals("java/io/Serializable");
            }
            if (other.getSort() != Type.OBJECT) {
                return false;
            }
            if (info(type).isInterface) {
                return true;
            }
            for (String name = other.getInternalName(); name != null; name = info(Type.getObjectType(name)).superName) {
                if (name.equals(type.getInternalName())) {
                    return true;
                }
            }
            return false;
        }

        @Override
        protected Class<?> getClass(Type type) {
            throw new IllegalStateException("no class loading: " + type);
        }
    }
}
