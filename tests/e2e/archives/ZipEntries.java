import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.zip.CRC32;

// Lists the entries of a zip archive as its central directory gives them,
// one line each, read straight from the bytes (not through the tool's own
// reader): for a class, its name and compression method; for any other
// entry, its name and checksums of its local header, data and data
// descriptor as stored and of its central record without the offset field,
// so that two listings are equal when the entries are the same, in the same
// order, and every entry but the classes is byte for byte the same.
//
//   java ZipEntries <archive> <listing>...   writes each archive's listing
public class ZipEntries {
    public static void main(String[] args) throws IOException {
        for (int i = 0; i + 1 < args.length; i += 2) Files.write(Path.of(args[i + 1]), list(args[i]));
    }

    private static java.util.List<String> list(String archive) throws IOException {
        ByteBuffer zip = ByteBuffer.wrap(Files.readAllBytes(Path.of(archive))).order(ByteOrder.LITTLE_ENDIAN);
        int end = zip.limit() - 22;
        while (end >= 0 && zip.getInt(end) != 0x06054b50) end--;
        if (end < 0) throw new IOException("no end record in " + archive);
        int entries = zip.getShort(end + 10) & 0xffff;
        int at = zip.getInt(end + 16);
        int[] offsets = new int[entries + 1];
        String[] lines = new String[entries];
        for (int i = 0; i < entries; i++) {
            if (zip.getInt(at) != 0x02014b50) throw new IOException("no central record " + i);
            int method = zip.getShort(at + 10) & 0xffff;
            int compressed = zip.getInt(at + 20);
            int nameLength = zip.getShort(at + 28) & 0xffff;
            int length = 46 + nameLength + (zip.getShort(at + 30) & 0xffff) + (zip.getShort(at + 32) & 0xffff);
            int local = zip.getInt(at + 42);
            byte[] nameBytes = new byte[nameLength];
            zip.get(at + 46, nameBytes);
            String name = new String(nameBytes, java.nio.charset.StandardCharsets.UTF_8);
            if (name.toLowerCase().endsWith(".class")) {
                lines[i] = name + "\tclass\tmethod " + method;
            } else {
                int dataStart = local + 30 + (zip.getShort(local + 26) & 0xffff) + (zip.getShort(local + 28) & 0xffff);
                // The record runs to the next entry's local header or the
                // central directory, whichever comes first after it.
                int next = zip.getInt(end + 16);
                for (int j = 0, c = zip.getInt(end + 16); j < entries; j++) {
                    int other = zip.getInt(c + 42);
                    if (other > local && other < next) next = other;
                    c += 46 + (zip.getShort(c + 28) & 0xffff) + (zip.getShort(c + 30) & 0xffff) + (zip.getShort(c + 32) & 0xffff);
                }
                if (dataStart + compressed > next) throw new IOException(name + " runs past the next record");
                byte[] central = new byte[length];
                zip.get(at, central);
                central[42] = central[43] = central[44] = central[45] = 0;
                lines[i] = name + "\trecord " + crc(zip, local, next - local) + "\tcentral " + crc(ByteBuffer.wrap(central), 0, length);
            }
            at += length;
        }
        return java.util.Arrays.asList(lines);
    }

    private static long crc(ByteBuffer bytes, int from, int length) {
        byte[] part = new byte[length];
        bytes.get(from, part);
        CRC32 crc = new CRC32();
        crc.update(part);
        return crc.getValue();
    }
}
