/*
 * Generated from the button's contract (contract.json). Do not edit by hand: change the
 * contract and generate again.
 *
 * A typed props surface over the headless Button of @tessaril-ui/react and the button
 * recipe.
 */
import {
  Button as HeadlessButton,
  type ButtonProps as HeadlessButtonProps,
} from "@tessaril-ui/react";

import { button } from "./button.recipe";

/**
 * A clickable action — a button, or a link styled as one via `asChild`.
 *
 * @see https://tessaril.dev/docs/components/button
 */
export interface ButtonProps extends HeadlessButtonProps {
  /**
   * Visual intent / emphasis.
   *
   * - `primary`: High-emphasis primary action.
   * - `secondary`: Medium-emphasis secondary action.
   * - `danger`: Destructive action — delete, remove.
   * - `link`: Reads as a link; no frame.
   *
   * @default "primary"
   * @see https://tessaril.dev/docs/components/button#intent
   */
  variant?: "primary" | "secondary" | "danger" | "link";
  /**
   * Control size; `data-density` scales each size further.
   *
   * - `xs`: Extra small.
   * - `sm`: Small.
   * - `md`: Medium (the default).
   * - `lg`: Large.
   * - `xl`: Extra large.
   *
   * @default "md"
   * @see https://tessaril.dev/docs/components/button#size
   */
  size?: "xs" | "sm" | "md" | "lg" | "xl";
}

export function Button({ variant, size, className, ...props }: ButtonProps) {
  return (
    <HeadlessButton
      {...props}
      className={[button({ variant, size }), className].filter(Boolean).join(" ")}
    />
  );
}
