package modern17;

public sealed interface Shape permits Circle, Square, Group {
}
